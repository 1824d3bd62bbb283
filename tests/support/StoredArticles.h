#pragma once

#include "store/Articles.h"

namespace lanyu::test {

// The first page (20 rows) the store keeps for a channel, as its news list
// asks for it, into *rows; false when the store did not answer in 5 s.
bool storedFirstPage(qint64 channel, ArticlesList *rows);

} // namespace lanyu::test
