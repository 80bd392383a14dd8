// Indexes of our own, beside the tables of the schema. Each one serves a query that would
// otherwise read a whole table on every posting or every bank list; an index that does not
// hold what its query needs only slows the others down, so each is here for one measured read.
// They are created at every opening with IF NOT EXISTS, so the schema version stays and files
// of other devices and backups open as they are.
#pragma once

#include "core/database/connection.h"

#include <QStringList>

namespace kesto {

// The CREATE INDEX statements, in creation order.
const QStringList& ownIndexStatements();

// Creates the missing ones. A table that lacks a column (a file of a newer or odd version)
// keeps working without that index.
void createOwnIndexes(Connection& c);

}  // namespace kesto
