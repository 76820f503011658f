#include "board/pieces.h"
