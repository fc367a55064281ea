;// Blinks line 1, then waits for line 2 and sends what it reads.
;VAR COUNT, DATA;
;DEFINE LED POUT.0
;EREG CS, 2, 0
;PROC BLINK {
procBLINK:
;  COUNT = 3;
		LDI	R1,3
;  EP = 5;
		LDI	R0,5
		WEXP	$C3
;  WHILE (COUNT > 0) {
WHILE0:
		CMPI	R1,0
		JL	WHILE0END
		JZ	WHILE0END
;    LED = 1;
		SBI	POUT,1
;    DELAY(500);
		DELAY	500
;    LED = 0;
		CBI	POUT,254
;    COUNT--;
		DEC	197
;  }
		JMP	WHILE0
WHILE0END:
;  WaitLow;
		CALL	procWAITLOW
;}
		RET

;proc WaitLow {
procWAITLOW:
;  WHILE (PIN.1 = 1) {
WHILE1:
		TSTIOBIT	PIN,2
		JZ	WHILE1END
;  }
		JMP	WHILE1
WHILE1END:
;  DATA = PIN;
		IN	PIN,R2
;  IF (DATA = $FF) {
		CMPI	R2,$FF
		JNZ	IF0END
;    CS = 1;
		LDI	R0,1
		EOUT	195,4
;  } ELSE {
		JMP	ELSE0END
IF0END:
;    DATA.0 = PIN.3;
		TSTIOBIT	PIN,8
		JZ	WAITLOW_Label0
		ORI	R2,$0001
		JMP	WAITLOW_Label1
WAITLOW_Label0:
		ANDI	R2,$FFFE
WAITLOW_Label1:
;  }
ELSE0END:
;  USB = DATA;
		USBOUT	R2
;}
		RET

;[HOST]
