file(REMOVE_RECURSE
  "libwux_core.a"
)
