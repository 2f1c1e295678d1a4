#include "download/stall_rule.h"

#include "core/text_pattern.h"
#include "core/texts.h"

std::string StalledText(std::chrono::seconds stallTime)
{
    const auto seconds = stallTime.count();
    return texts::Fill(seconds == 1 ? texts::kStalledOneSecond : texts::kStalledSeconds, {std::to_string(seconds)});
}
