# The system calls beneath the modules: whole writes, calls cut short by a signal, descriptors,
# files replaced whole.
varendo_gtest(test_sys varendo_sys)
target_link_libraries(test_sys PRIVATE Threads::Threads)
