// The company every screen and repository call works in: the row whose id is the active
// company id, or else the first row, which then becomes the active one.
#pragma once

#include "core/database/app_database.h"
#include "core/state/cell.h"

#include <QFuture>
#include <optional>

namespace kesto {

namespace cellBuilds {
void currentCompany(CellRef ref, StreamSink<std::optional<Company>> sink);
}

// Loading until the companies and the stored active id are both known; none with no company.
inline const StreamCell<std::optional<Company>> currentCompanyProvider{"currentCompanyProvider", &cellBuilds::currentCompany};

// The first settled value of currentCompanyProvider in `cells` (at once when it has one): the
// company, or a failure when there is none or the stream failed.
QFuture<Company> currentCompanyFuture(CellContainer& cells);

}  // namespace kesto
