// Tapes that include the input host, which includes tapes: a loop the check must refuse.
#include "platform/input/input_host.h"
