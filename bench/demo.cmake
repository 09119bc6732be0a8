# The demo player's frame with 1,000 animated objects (DemoBase::Tick).
add_executable(bench_demo BenchDemo.cpp)
target_link_libraries(bench_demo PRIVATE vantor qm_test_support benchmark::benchmark)
qm_warnings(bench_demo)

# The intro's and the outro's frames on the real renderer against the fill
# bound of their pixels (run beside res.pak).
add_executable(bench_intro_outro BenchIntroOutro.cpp)
target_include_directories(bench_intro_outro PRIVATE ${PROJECT_SOURCE_DIR}/platform/voDuzOR7)
target_link_libraries(bench_intro_outro PRIVATE qmdemoobjects vantor reride qm_bench_real benchmark::benchmark PkgConfig::SDL2)
add_dependencies(bench_intro_outro voDuzOR7 Plenor respak)
qm_warnings(bench_intro_outro)
