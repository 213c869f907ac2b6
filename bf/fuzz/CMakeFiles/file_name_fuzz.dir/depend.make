# Empty dependencies file for file_name_fuzz.
# This may be replaced when dependencies are built.
