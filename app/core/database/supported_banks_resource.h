#pragma once

#include <QtGlobal>

namespace kesto {

// Registers the built-in bank list resource (":/kesto/database/supported_banks.json").
// Safe to call any number of times, from any thread.
void initSupportedBanksResource();

}  // namespace kesto
