#include "viewer/sauce.h"
