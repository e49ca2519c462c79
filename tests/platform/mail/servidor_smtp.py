#!/usr/bin/python3
"""Loopback SMTP server for the mail tests.

  servidor_smtp.py certificados DIR
      Writes a test CA (ca.pem), a server certificate for "localhost" signed by it
      (servidor.pem, servidor.key) and a second, unrelated CA (otra_ca.pem).

  servidor_smtp.py servir DIR [--certificados CDIR | --sin-starttls] [--usuario U --contrasena P]
      Listens on 127.0.0.1 on a free port, prints "PUERTO <n>" and serves until its
      standard input closes. STARTTLS, with the certificate of CDIR, is required (with
      --sin-starttls none is offered) and so is authentication when a user is given. Every accepted message is
      written to DIR as NNNN.eml (the data) and NNNN.sobre (MAIL FROM, then one RCPT a line).
      Recipients beginning with "rechazado" are refused.
"""
import asyncio
import os
import ssl
import subprocess
import sys
import threading
import warnings

from aiosmtpd.smtp import SMTP, AuthResult


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def ca(nombre, fichero, cwd):
    openssl("req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1",
            "-nodes", "-keyout", fichero + ".key", "-out", fichero + ".pem", "-days", "2",
            "-subj", "/CN=" + nombre,
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=cwd)


def crea_certificados(carpeta):
    os.makedirs(carpeta, exist_ok=True)
    ca("Prueba CA", "ca", carpeta)
    ca("Otra CA", "otra_ca", carpeta)
    openssl("req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
            "-keyout", "servidor.key", "-out", "servidor.csr", "-subj", "/CN=localhost",
            cwd=carpeta)
    with open(os.path.join(carpeta, "ext.cnf"), "w") as f:
        f.write("subjectAltName=DNS:localhost\nbasicConstraints=CA:FALSE\n"
                "extendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", "servidor.csr", "-CA", "ca.pem", "-CAkey", "ca.key",
            "-CAcreateserial", "-out", "servidor.pem", "-days", "2", "-extfile", "ext.cnf",
            cwd=carpeta)


class Buzon:
    def __init__(self, carpeta):
        self.carpeta = carpeta
        self.n = 0

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        # Lets a test see one refused address among good ones.
        if address.startswith("rechazado"):
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.n += 1
        base = os.path.join(self.carpeta, "%04d" % self.n)
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".sobre", "w") as f:
            f.write("\n".join([envelope.mail_from, *envelope.rcpt_tos]) + "\n")
        return "250 OK"


class Autenticador:
    def __init__(self, usuario, contrasena):
        self.usuario = usuario.encode()
        self.contrasena = contrasena.encode()

    def __call__(self, server, session, envelope, mechanism, auth_data):
        ok = auth_data.login == self.usuario and auth_data.password == self.contrasena
        return AuthResult(success=ok, handled=False)


def servir(carpeta, certificados, usuario, contrasena):
    os.makedirs(carpeta, exist_ok=True)
    contexto = None
    if certificados:
        contexto = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        contexto.load_cert_chain(os.path.join(certificados, "servidor.pem"),
                                 os.path.join(certificados, "servidor.key"))
    buzon = Buzon(carpeta)
    autenticador = Autenticador(usuario, contrasena) if usuario else None

    def fabrica():
        return SMTP(buzon, hostname="localhost", tls_context=contexto,
                    require_starttls=contexto is not None,
                    authenticator=autenticador, auth_required=autenticador is not None,
                    auth_require_tls=True, timeout=30)

    bucle = asyncio.new_event_loop()
    servidor = bucle.run_until_complete(bucle.create_server(fabrica, "127.0.0.1", 0))
    print("PUERTO %d" % servidor.sockets[0].getsockname()[1], flush=True)

    def espera_fin():
        sys.stdin.read()
        bucle.call_soon_threadsafe(bucle.stop)

    threading.Thread(target=espera_fin, daemon=True).start()
    bucle.run_forever()
    servidor.close()


def main():
    warnings.filterwarnings("ignore")
    if len(sys.argv) >= 3 and sys.argv[1] == "certificados":
        crea_certificados(sys.argv[2])
        return
    if len(sys.argv) >= 3 and sys.argv[1] == "servir":
        args = sys.argv[3:]
        usuario = contrasena = certificados = None
        if "--certificados" in args:
            certificados = args[args.index("--certificados") + 1]
        if "--usuario" in args:
            usuario = args[args.index("--usuario") + 1]
            contrasena = args[args.index("--contrasena") + 1]
        servir(sys.argv[2], certificados, usuario, contrasena)
        return
    sys.exit(__doc__)


if __name__ == "__main__":
    main()
