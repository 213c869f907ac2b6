# Empty dependencies file for number_text_fuzz.
# This may be replaced when dependencies are built.
