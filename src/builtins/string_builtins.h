// Building, cutting, comparing, searching and converting script strings, and owned copies that outlive the
// temp-string ring. The same in both instances.
#pragma once

void PF_strlen();
void PF_strcat();
void PF_substring();
void PF_stov();
void PF_strzone();
void PF_strunzone();
void PF_strstrofs();
void PF_str2chr();
void PF_chr2str();
void PF_strconv();
void PF_strpad();
void PF_strncmp();
void PF_strncasecmp();
void PF_strtrim();
void PF_strreplace();
void PF_strireplace();
void PF_strtoupper();
void PF_strtolower();
void PF_strftime();
void PF_stof();
void PF_stoi();
void PF_itos();
void PF_etos();
void PF_stoh();
void PF_htos();
void PF_ftoi();
void PF_itof();

// Info strings: \key\value pairs.
void PF_infoadd();
void PF_infoget();
