# Empty compiler generated dependencies file for number_text_bench.
# This may be replaced when dependencies are built.
