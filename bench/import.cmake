# qmscene import of a real model beside assimp's own read of it, in the same
# process on the same file.
if(TARGET qmscene_import)
  add_executable(bench_import ${CMAKE_CURRENT_SOURCE_DIR}/BenchImport.cpp)
  target_link_libraries(bench_import PRIVATE qmscene_import benchmark::benchmark)
  qm_warnings(bench_import)
endif()
