#!/usr/bin/env bash
# Serves a site folder the way a static host does, with Debian's nginx over HTTPS on a free
# loopback port: a test authority and a certificate for 127.0.0.1 are made here, each time,
# in WORK (the clients are told of the authority; nothing else trusts it), with another one
# in WORK/other.pem that signed nothing, for telling a refusal. Prints one line,
#   listening on https://localhost:PORT/ ca WORK/ca.pem
# then becomes nginx, in the foreground, until it is sent TERM. Its requests are logged in
# WORK/access.log.
#   https_site.sh SITE CONF WORK   (CONF: make_site.sh's, with nginx.conf)
set -euo pipefail
site=$(cd "$1" && pwd)
conf=$(cd "$2" && pwd)
work=$(mkdir -p "$3" && cd "$3" && pwd)
command -v nginx >/dev/null || { echo "no nginx here (./dev installs it)" >&2; exit 1; }
cd "$work"
mkdir -p tmp
ssl() { openssl "$@" 2>>"$work/openssl.log"; }
ssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -keyout ca.key -out ca.pem \
  -subj "/CN=Dialbee test authority" -addext "basicConstraints=critical,CA:TRUE" \
  -addext "keyUsage=critical,keyCertSign,cRLSign"
ssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -keyout other.key \
  -out other.pem -subj "/CN=Another authority" -addext "basicConstraints=critical,CA:TRUE"
ssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -keyout server.key -out server.csr \
  -subj "/CN=127.0.0.1"
printf '%s\n' "basicConstraints=critical,CA:FALSE" "keyUsage=critical,digitalSignature" \
  "extendedKeyUsage=serverAuth" "subjectAltName=IP:127.0.0.1,DNS:localhost" >server.ext
ssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile server.ext \
  -out server.pem
# A port nothing answers on, below the range the system hands out to outgoing connections
# and to servers on port 0: none of those can take it before nginx binds it.
read -r eph_lo _ </proc/sys/net/ipv4/ip_local_port_range 2>/dev/null || eph_lo=32768
[ "$eph_lo" -gt 12000 ] || eph_lo=32768
port=
for _ in $(seq 50); do
  p=$((10000 + RANDOM % (eph_lo - 10000)))
  (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null || { port=$p; break; }
done
[ -n "$port" ] || { echo "no free port" >&2; exit 1; }
cat >nginx.conf <<CONF
daemon off;
master_process off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/error.log;
events { worker_connections 128; }
http {
    access_log $work/access.log;
    client_body_temp_path $work/tmp/body;
    proxy_temp_path $work/tmp/proxy;
    fastcgi_temp_path $work/tmp/fastcgi;
    uwsgi_temp_path $work/tmp/uwsgi;
    scgi_temp_path $work/tmp/scgi;
    server {
        listen 127.0.0.1:$port ssl;
        ssl_certificate $work/server.pem;
        ssl_certificate_key $work/server.key;
        root $site;
        include $conf/nginx.conf;
    }
}
CONF
echo "listening on https://localhost:$port/ ca $work/ca.pem"
exec nginx -p "$work" -c "$work/nginx.conf" -e "$work/error.log"
