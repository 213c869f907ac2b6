# Empty compiler generated dependencies file for line_editor_fuzz.
# This may be replaced when dependencies are built.
