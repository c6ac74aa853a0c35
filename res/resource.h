// Resource ids of runge.exe. Dialogs 1xx, controls 1000-1999 and 30000-30999, icons 1.
// Kept free of system headers: the .rc file and portable code both include it.
#pragma once

// Icons
#define IDI_RUNGE 1

// Dialogs
#define IDD_RUNGE_EXAMPLE 101
#define IDD_WAIT 111

// Controls of the control dialog (101)
#define IDC_SUBDIVISION_LIST 1000
#define IDC_DEGREE_SCROLL 1001
#define IDC_DEGREE_EDIT 1002
#define IDC_EXIT 30001
#define IDC_APPLY 30002

// The static texts are never addressed
#define IDC_STATIC_TEXT -1

// Control of the wait dialog (111): the standard OK command
#define IDC_WAIT_OK 1
