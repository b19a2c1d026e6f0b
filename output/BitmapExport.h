#pragma once

#include "platform/Canvas.h"
