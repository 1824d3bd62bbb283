/*
 * Defines the lcUtil logging category that the util code logs to.
 */
#include "util/UtilLog.h"

Q_LOGGING_CATEGORY(lcUtil, "lanyu.util")
