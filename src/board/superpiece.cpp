#include "board/superpiece.h"
