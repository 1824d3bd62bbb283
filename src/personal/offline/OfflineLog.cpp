/*
 * Defines the logging category for the offline download code's warnings.
 */
#include "personal/offline/OfflineLog.h"

Q_LOGGING_CATEGORY(lcOffline, "lanyu.personal.offline")
