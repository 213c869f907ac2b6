# Empty dependencies file for wux_readback.
# This may be replaced when dependencies are built.
