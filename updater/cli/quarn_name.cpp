#include "quarn_name.h"

#include "core/texts.h"
#include "linux/translation_qt.h"

std::string QuarnName(const PresentQuarn& quarn)
{
    std::string name = quarn.id.text();
    if (!quarn.serial.empty())
        name += ", " + quarn::translation::InLanguageUtf8(texts::Message(texts::kListedSerial, {quarn.serial}));
    return name;
}

std::string QuarnNames(const std::vector<PresentQuarn>& quarns)
{
    // A serial's own comma would run into the list's: the Quarns are set apart by ";".
    std::string names;
    for (const PresentQuarn& quarn : quarns) {
        if (!names.empty()) names += "; ";
        names += QuarnName(quarn);
    }
    return names;
}
