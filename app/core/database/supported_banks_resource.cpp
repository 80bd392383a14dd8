// The bank list lives in a static library, so its resource must be registered by hand before
// the first read; Q_INIT_RESOURCE has to be called from the global namespace.
#include "core/database/supported_banks_resource.h"

#include <mutex>

static void registerSupportedBanksResource() { Q_INIT_RESOURCE(supported_banks); }

namespace kesto {

void initSupportedBanksResource() {
    static std::once_flag once;
    std::call_once(once, registerSupportedBanksResource);
}

}  // namespace kesto
