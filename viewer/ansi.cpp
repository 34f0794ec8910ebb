#include "viewer/ansi.h"
