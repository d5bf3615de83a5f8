{ The independent second reading of dialog forms for the tests: Free
  Pascal's own converters between the designer's text form and the binary
  form stream (no resource header).
    form_convert text TEXT STREAM     text form to binary stream
    form_convert binary STREAM TEXT   binary stream to text form
  Exit code 1 and the error on standard error when the converter rejects
  its input. }
program form_convert;

{$mode objfpc}{$H+}

uses
  Classes, SysUtils;

var
  Source, Target: TFileStream;
begin
  if (ParamCount <> 3) or ((ParamStr(1) <> 'text') and (ParamStr(1) <> 'binary')) then
  begin
    WriteLn(StdErr, 'usage: form_convert text|binary INPUT OUTPUT');
    Halt(2);
  end;
  try
    Source := TFileStream.Create(ParamStr(2), fmOpenRead or fmShareDenyNone);
    try
      Target := TFileStream.Create(ParamStr(3), fmCreate);
      try
        if ParamStr(1) = 'text' then
          ObjectTextToBinary(Source, Target)
        else
          ObjectBinaryToText(Source, Target);
      finally
        Target.Free;
      end;
    finally
      Source.Free;
    end;
  except
    on E: Exception do
    begin
      WriteLn(StdErr, E.ClassName, ': ', E.Message);
      Halt(1);
    end;
  end;
end.
