/*
 * Defines the logging category that browsing code writes its messages under.
 */
#include "browsing/BrowsingLog.h"

Q_LOGGING_CATEGORY(lcBrowsing, "lanyu.browsing")
