#include "board/movedesc.h"
