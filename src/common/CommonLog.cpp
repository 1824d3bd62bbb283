/*
 * Defines the lcCommon logging category used by the common code.
 */
#include "common/CommonLog.h"

Q_LOGGING_CATEGORY(lcCommon, "lanyu.common")
