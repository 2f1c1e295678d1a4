#include "resources_qt.h"

#include <QtCore/qglobal.h>

// Q_INIT_RESOURCE must name the resource file from the global namespace.
static void RegisterQuarnResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace quarn::resources {

void EnsureLoaded()
{
    static const bool registered = (RegisterQuarnResources(), true);
    (void)registered;
}

}  // namespace quarn::resources
