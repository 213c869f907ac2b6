# Empty dependencies file for wux.
# This may be replaced when dependencies are built.
