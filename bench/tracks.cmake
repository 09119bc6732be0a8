# Animation tracks: Evaluate per frame for every kind and key count, and PrepareKeys.
add_executable(bench_tracks ${CMAKE_CURRENT_SOURCE_DIR}/BenchTracks.cpp)
target_link_libraries(bench_tracks PRIVATE vantor benchmark::benchmark)
qm_warnings(bench_tracks)
