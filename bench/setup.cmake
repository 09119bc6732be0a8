# qmsetup's start-up beside a minimal GTK 3 program: setup_startup.sh runs
# both through bench_window_start, which times a program from its start to
# its window being mapped.
pkg_check_modules(X11 IMPORTED_TARGET x11)
if(X11_FOUND)
  add_executable(bench_window_start WindowStartTime.cpp)
  target_link_libraries(bench_window_start PRIVATE PkgConfig::X11)
  qm_warnings(bench_window_start)
  add_executable(bench_minimal_gtk MinimalGtkWindow.cpp)
  target_link_libraries(bench_minimal_gtk PRIVATE PkgConfig::GTK3)
  qm_warnings(bench_minimal_gtk)
else()
  message(WARNING "libx11 not found: bench_window_start is not built")
endif()
