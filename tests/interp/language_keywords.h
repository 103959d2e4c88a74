// The complete keyword lists of the language (481 main, 47 special, 3 end).
#pragma once
#include <string>
#include <vector>

namespace qrn::testing {
const std::vector<std::string>& languageMainKeywords();
const std::vector<std::string>& languageSpecialKeywords();
const std::vector<std::string>& languageEndKeywords();
}  // namespace qrn::testing
