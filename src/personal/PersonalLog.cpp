/*
 * Defines the logging category that the failed-award archive's warnings go to.
 */
#include "personal/PersonalLog.h"

Q_LOGGING_CATEGORY(lcPersonal, "lanyu.personal")
