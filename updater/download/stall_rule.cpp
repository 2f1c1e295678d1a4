#include "download/stall_rule.h"

#include "core/texts.h"

texts::Message StalledText(std::chrono::seconds stallTime)
{
    const auto seconds = stallTime.count();
    return texts::Message(seconds == 1 ? texts::kStalledOneSecond : texts::kStalledSeconds, {std::to_string(seconds)});
}
