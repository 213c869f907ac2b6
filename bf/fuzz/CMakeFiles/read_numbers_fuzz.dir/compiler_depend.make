# Empty compiler generated dependencies file for read_numbers_fuzz.
# This may be replaced when dependencies are built.
