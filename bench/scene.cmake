# The binary scene format: loading from the package beside assimp reading the
# glTF it was imported from and beside a plain copy, Update and Render of
# 2,000 objects on the recording device, the still sort, and a 100,000-triangle
# lit scene on the real renderer.
find_package(assimp QUIET)
if(TARGET qmscene AND assimp_FOUND)
  add_executable(bench_scene ${CMAKE_CURRENT_SOURCE_DIR}/BenchScene.cpp)
  target_link_libraries(bench_scene PRIVATE plenor_scene qm_test_support qm_bench_real benchmark::benchmark PkgConfig::SDL2
    assimp::assimp)
  target_compile_definitions(bench_scene PRIVATE QMSCENE_PATH="$<TARGET_FILE:qmscene>")
  add_dependencies(bench_scene voDuzOR7 qmscene)
  qm_warnings(bench_scene)
endif()
