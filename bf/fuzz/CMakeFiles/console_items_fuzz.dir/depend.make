# Empty dependencies file for console_items_fuzz.
# This may be replaced when dependencies are built.
