/*
 * Constructs each small dialog from its own template, and runs the yes/no question as a modal
 * dialog whose end code decides AskYesNo.
 */
#include "ui/small_dialogs.h"

#include "ui/dialog_templates.h"

namespace rm {

DLG_Yes_Or_No::DLG_Yes_Or_No(DialogBackend& backend) : Dialog(backend, YesOrNoTemplate()) {}

bool AskYesNo(DialogBackend& backend) {
  DLG_Yes_Or_No question(backend);
  return question.DoModal() == kIdOk;
}

DLG_Text_Box::DLG_Text_Box(DialogBackend& backend) : Dialog(backend, TextBoxTemplate()) {}

// Pairs m_Text with the kText control in each data exchange.
void DLG_Text_Box::DoDataExchange(DataExchange& exchange) { exchange.Text(text_box_ids::kText, m_Text); }

DLG_Splash_Scrn::DLG_Splash_Scrn(DialogBackend& backend) : Dialog(backend, SplashTemplate()) {}

CAboutDlg::CAboutDlg(DialogBackend& backend) : Dialog(backend, AboutBoxTemplate()) {}

}  // namespace rm
