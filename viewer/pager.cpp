#include "viewer/pager.h"
