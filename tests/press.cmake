# The Plot press's rules, without widgets or Qt.
varendo_gtest(test_press varendo_press)
