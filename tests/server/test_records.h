#pragma once
// Record bytes as the game writes them, for pushing in tests.
#include <string>
#include <vector>

namespace bg::testing {

struct TestLevel {
  int number, score, stars;
};

std::string SaveBytes(int gems, int firstBoostCount = 0);
std::string ProgressBytes(const std::vector<TestLevel>& levels);
std::string HashOf(const std::string& bytes);
std::string Base64Of(const std::string& bytes);

}  // namespace bg::testing
