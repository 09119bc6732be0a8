# The two sound libraries mixing the same song: fmod.so against bass.so.
add_executable(bench_fmod BenchFmod.cpp)
target_include_directories(bench_fmod PRIVATE ${PROJECT_SOURCE_DIR}/platform)
target_link_libraries(bench_fmod PRIVATE qm_bench_song fmod bass benchmark::benchmark)
qm_warnings(bench_fmod)
