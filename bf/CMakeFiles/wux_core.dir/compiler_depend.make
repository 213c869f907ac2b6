# Empty compiler generated dependencies file for wux_core.
# This may be replaced when dependencies are built.
