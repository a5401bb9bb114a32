# The programs are built hardened the way Debian builds its own packages, and
# bind their symbols at start-up so the relocation table can be read-only
# throughout. _FORTIFY_SOURCE needs an optimised build, and the sanitizers
# bring their own checks, so neither gets it. Binding at start-up costs the Qt
# programs nothing that can be measured: Qt's own libraries are bound at start-up
# already, and the dynamic loader's own count for the main window's program moves
# by about 0.1 ms of its 30 ms start.
option(QUELLIN_HARDENING "Build with _FORTIFY_SOURCE, the stack protector and full RELRO" ON)
if(QUELLIN_HARDENING AND NOT QUELLIN_SANITIZE)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
  add_compile_options(-fstack-protector-strong)
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
