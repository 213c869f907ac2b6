# Empty dependencies file for readback_fuzz.
# This may be replaced when dependencies are built.
