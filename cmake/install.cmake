# Installs the dialogue library with its headers and a CMake package, so that a
# program can find_package(talvenik) and link talvenik::dialogue.
