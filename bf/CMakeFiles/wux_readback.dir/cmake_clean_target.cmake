file(REMOVE_RECURSE
  "libwux_readback.a"
)
