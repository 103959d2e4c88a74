// Resource identifiers shared by qrn.rc and the code.
#pragma once

#define IDI_QUARN_MAIN 4101
#define IDI_QUARN_IMAGE_WINDOW 4121
#define IDI_QUARN_TOOL_WINDOW 4122
#define IDM_ABOUT_QUARN 55555
