#include "common/stdafx.h"
