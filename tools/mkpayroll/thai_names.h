// Thai given names and family names for the sample company (UTF-8 source texts).
#pragma once

#include <span>
#include <string_view>

namespace mkpayroll {

std::span<const std::u8string_view> MaleGivenNames();
std::span<const std::u8string_view> FemaleGivenNames();
std::span<const std::u8string_view> FamilyNames();

}  // namespace mkpayroll
