#include "board/castle.h"
