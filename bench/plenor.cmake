# The effects plug-in: building an atlas font, a 200-character text per frame
# (CPU on the recording device, frames per second on the real renderer), and
# a frame of 50 images and 20 texts against the fill bound of its pixels.
add_executable(bench_plenor ${CMAKE_CURRENT_SOURCE_DIR}/BenchPlenor.cpp)
target_link_libraries(bench_plenor PRIVATE plenor_objects qm_test_support qm_bench_real benchmark::benchmark PkgConfig::SDL2)
add_dependencies(bench_plenor voDuzOR7)
qm_warnings(bench_plenor)
