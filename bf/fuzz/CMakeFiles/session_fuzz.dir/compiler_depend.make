# Empty compiler generated dependencies file for session_fuzz.
# This may be replaced when dependencies are built.
